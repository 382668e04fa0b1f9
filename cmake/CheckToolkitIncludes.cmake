# Fails when game code includes a toolkit header. Run as
#   cmake -DROOT=<tree> -P CheckToolkitIncludes.cmake
# Game code is every source under ROOT/src except the desktop backends
# (src/platform/qt, audio, media, text) and the files that compose the program at the top
# of src/ (main.cpp and its neighbours). Toolkit headers are those of Qt, SDL, FFmpeg,
# FreeType and fontconfig.
if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()
file(GLOB_RECURSE sources LIST_DIRECTORIES false
  ${ROOT}/src/*.cpp ${ROOT}/src/*.h ${ROOT}/src/*.hpp ${ROOT}/src/*.inc)
set(toolkit "^[ \t]*#[ \t]*include[ \t]*[<\"](Q[A-Za-z]+|Qt[A-Za-z]*/|qt[a-z]*\\.h|SDL|libav|libsw|libpostproc|ft2build|freetype|fontconfig/)")
set(found 0)
set(checked 0)
foreach(source ${sources})
  file(RELATIVE_PATH relative ${ROOT}/src ${source})
  if(relative MATCHES "^platform/(qt|audio|media|text)/" OR NOT relative MATCHES "/")
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${lines})
    if(line MATCHES "${toolkit}")
      message("src/${relative}: ${line}")
      math(EXPR found "${found} + 1")
    endif()
  endforeach()
endforeach()
if(found GREATER 0)
  message(FATAL_ERROR "${found} toolkit include(s) in game code")
endif()
message("no toolkit include in ${checked} files of game code")
