# Warnings and sanitizers shared by every target of the host.
function(velmarquin_uyarilar hedef)
  target_compile_options(${hedef} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local -Wno-missing-field-initializers)
endfunction()

if(VELMARQUIN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# A room library from every .cpp of its folder (internal headers stay beside them).
function(velmarquin_oda hedef)
  file(GLOB _kaynaklar CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_library(${hedef} STATIC ${_kaynaklar})
  velmarquin_uyarilar(${hedef})
  target_include_directories(${hedef} PUBLIC "${CMAKE_SOURCE_DIR}/src" "${CMAKE_SOURCE_DIR}")
endfunction()
