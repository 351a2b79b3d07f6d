# Warnings and sanitizers shared by every target of the host.
function(velmarquin_uyarilar hedef)
  target_compile_options(${hedef} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local -Wno-missing-field-initializers)
endfunction()

if(VELMARQUIN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  # The checks' own data hold about a million absolute pointers per test program; a
  # position-independent program relocates each of them at every start, which took longer (0.4 s)
  # than most tests themselves.
  add_link_options(-fsanitize=address,undefined -no-pie)
endif()

# Line tables instead of full debug information: backtraces and sanitizer reports still name file
# and line, and a test build compiles about a quarter faster. GCC takes the last -g it is given.
if(VELMARQUIN_SATIR_BILGISI)
  add_compile_options(-g1)
endif()

# A room library from every .cpp of its folder (internal headers stay beside them).
function(velmarquin_oda hedef)
  file(GLOB _kaynaklar CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_library(${hedef} STATIC ${_kaynaklar})
  velmarquin_uyarilar(${hedef})
  target_include_directories(${hedef} PUBLIC "${CMAKE_SOURCE_DIR}/src" "${CMAKE_SOURCE_DIR}")
endfunction()
