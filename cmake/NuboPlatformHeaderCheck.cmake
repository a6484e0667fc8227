# nubo_check_platform_headers(<folders...>)
# Fails when a source file under one of the folders includes unistd.h, fcntl.h or sys/stat.h:
# file and process work of the system goes through platform/system, so that a file a user names
# is always opened the one safe way. Runs at configure time, and as the test PlatformHeaders
# (cmake -DNUBO_SOURCE_ROOT=<root> -DNUBO_CHECKED_FOLDERS=<a;b> -P this file), which sees edits
# made after the last configure.
function(nubo_check_platform_headers)
  if(DEFINED NUBO_SOURCE_ROOT)
    set(root ${NUBO_SOURCE_ROOT})
  else()
    set(root ${PROJECT_SOURCE_DIR})
  endif()
  set(found "")
  foreach(folder IN LISTS ARGN)
    file(GLOB_RECURSE files ${root}/${folder}/*.cpp ${root}/${folder}/*.c ${root}/${folder}/*.h
         ${root}/${folder}/*.hpp)
    foreach(file IN LISTS files)
      file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](unistd|fcntl|sys/stat)\\.h[>\"]")
      if(lines)
        file(RELATIVE_PATH relative ${root} ${file})
        foreach(line IN LISTS lines)
          string(STRIP "${line}" line)
          list(APPEND found "${relative}: ${line}")
        endforeach()
      endif()
    endforeach()
  endforeach()
  if(found)
    list(JOIN found "\n  " listed)
    message(FATAL_ERROR "Only platform/ may include the system's file headers; use platform/system "
                        "(RegularFile.h, OutputFile.h, FileSystem.h ...) instead in:\n  ${listed}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED NUBO_CHECKED_FOLDERS)
  string(REPLACE "," ";" folders "${NUBO_CHECKED_FOLDERS}")
  nubo_check_platform_headers(${folders})
endif()
