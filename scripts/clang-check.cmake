# Writes, for every C++ source of a build folder's compile_commands.json, the
# command that makes Clang read it with the same flags and warnings as errors
# but writes nothing (-fsyntax-only): one line each, run in its own folder.
# Used by scripts/clang-check.sh.
#   cmake -DBUILD_DIR=<build> -DOUT=<file> -P scripts/clang-check.cmake
file(READ "${BUILD_DIR}/compile_commands.json" commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
set(lines "")
foreach(i RANGE ${last})
    string(JSON command GET "${commands}" ${i} command)
    string(JSON source GET "${commands}" ${i} file)
    string(JSON directory GET "${commands}" ${i} directory)
    if(NOT source MATCHES "\\.(cpp|cc|cxx)$")
        continue()
    endif()
    # The compiler (behind a launcher, if any) becomes clang++; the object
    # and dependency files go. GCC's own warning options (-Wno-restrict)
    # mean nothing to Clang.
    string(FIND "${command}" " -" flags)
    string(SUBSTRING "${command}" ${flags} -1 command)
    string(REGEX REPLACE " -o [^ ]+" "" command "${command}")
    string(REGEX REPLACE " -MD| -MT [^ ]+| -MF [^ ]+" "" command "${command}")
    string(APPEND lines "cd '${directory}' && clang++ -fsyntax-only -Werror -Wno-unknown-warning-option ${command}\n")
endforeach()
file(WRITE "${OUT}" "${lines}")
