# icd_add_library(NAME sources...): one of the project's static libraries.
# Headers are included by their path from the project's root ("db/rowreader.h").
function(icd_add_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()
