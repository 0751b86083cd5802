# Writes the menu entry at install time, from cmake_install.cmake, for the
# prefix of that install (`cmake --install --prefix` included): Exec names
# the installed program by its full path, so a prefix outside the PATH
# starts from the menu too. Expects KQV_DESKTOP_IN, KQV_DESKTOP_OUT and
# KQV_PROGRAM (the program's path below the prefix, or absolute).
if(IS_ABSOLUTE "${KQV_PROGRAM}")
  set(exec "${KQV_PROGRAM}")
else()
  set(exec "${CMAKE_INSTALL_PREFIX}/${KQV_PROGRAM}")
endif()

# As the desktop entry format reads Exec: a literal % is written %%; a path
# with a reserved character is quoted, with " ` $ \ escaped inside; then
# the value's own escapes for \ and the blanks a key's value cannot hold.
string(REPLACE "%" "%%" exec "${exec}")
if(exec MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" exec "${exec}")
  set(exec "\"${exec}\"")
endif()
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "\n" "\\n" exec "${exec}")
string(REPLACE "\t" "\\t" exec "${exec}")
string(REPLACE "\r" "\\r" exec "${exec}")

set(KQV_DESKTOP_EXEC "${exec}")
configure_file("${KQV_DESKTOP_IN}" "${KQV_DESKTOP_OUT}" @ONLY)
