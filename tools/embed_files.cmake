# Turns every file below ROOT into a char array in one generated header, so
# that the program carries its shader files and lookup pictures inside itself.
# Run as: cmake -DROOT=<folder> -DOUT=<header> -P embed_files.cmake
# A file "crt/shaders/crt-geom.glsl" becomes kEmbeddedCrtShadersCrtGeomGlsl.
cmake_minimum_required(VERSION 3.25)

file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/*")
list(SORT files)
string(REPEAT "[0-9a-f]" 32 piece)  # 16 bytes

set(text "// Made at build time by tools/embed_files.cmake from src/render/shaders.\n")
string(APPEND text "#pragma once\n\nnamespace qzt::embedded {\n")
foreach(file IN LISTS files)
  string(REGEX MATCHALL "[A-Za-z0-9]+" words "${file}")
  set(name "kEmbedded")
  foreach(word IN LISTS words)
    string(SUBSTRING "${word}" 0 1 head)
    string(SUBSTRING "${word}" 1 -1 tail)
    string(TOUPPER "${head}" head)
    string(APPEND name "${head}${tail}")
  endforeach()
  file(READ "${ROOT}/${file}" hex HEX)
  # Every byte as its own \x escape, so that no escape swallows the next
  # character; short pieces keep every compiler within its limit for one piece.
  string(REGEX REPLACE "(${piece})" "\\1|" hex "${hex}")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
  string(REPLACE "|" "\"\n    \"" escaped "${escaped}")
  string(APPEND text "\n// ${file}\ninline constexpr char ${name}[] =\n    \"${escaped}\";\n")
endforeach()
string(APPEND text "\n}  // namespace qzt::embedded\n")

file(WRITE "${OUT}" "${text}")
