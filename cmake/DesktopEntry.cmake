# Installs the menu entry, from cmake_install.cmake, for the prefix of that
# install (`cmake --install --prefix` included): Exec names the installed
# program by its full path, so a prefix outside the PATH starts from the
# menu too. Expects KQV_DESKTOP_IN (the template), KQV_DESKTOP_WORK (a
# folder of the build tree), KQV_DESKTOP_DESTINATION (the folder to install
# into) and KQV_PROGRAM (the program), the last two below the prefix or
# absolute.
foreach(path KQV_PROGRAM KQV_DESKTOP_DESTINATION)
  if(NOT IS_ABSOLUTE "${${path}}")
    set(${path} "${CMAKE_INSTALL_PREFIX}/${${path}}")
  endif()
endforeach()

# As the desktop entry format reads Exec: a literal % is written %%; a path
# with a reserved character is quoted, with " ` $ \ escaped inside; then
# the value's own escapes for \ and the blanks a key's value cannot hold.
set(exec "${KQV_PROGRAM}")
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

# Written for this prefix alone, so installs into several prefixes at once
# (the install tests) each install their own.
string(MD5 key "${CMAKE_INSTALL_PREFIX}")
set(entry "${KQV_DESKTOP_WORK}/${key}/kqv71a.desktop")
configure_file("${KQV_DESKTOP_IN}" "${entry}" @ONLY)
file(INSTALL DESTINATION "${KQV_DESKTOP_DESTINATION}" TYPE FILE FILES "${entry}")
file(REMOVE_RECURSE "${KQV_DESKTOP_WORK}/${key}")
