# velmarquin_sayfa_gom(<library> <page folder> <function name>)
# Makes a static library whose one function returns the embedded table of <page folder>.
# The table is regenerated whenever a file of the folder is added, removed or changed; a missing
# folder gives the stand-in page.
function(velmarquin_sayfa_gom hedef klasor islev)
  file(GLOB_RECURSE _dosyalar CONFIGURE_DEPENDS LIST_DIRECTORIES false "${klasor}/*")
  set(_cpp "${CMAKE_CURRENT_BINARY_DIR}/${hedef}.cpp")
  set(_bin "${CMAKE_CURRENT_BINARY_DIR}/${hedef}.bin")
  add_custom_command(
    OUTPUT "${_cpp}" "${_bin}"
    COMMAND velmarquin-gomucu "${klasor}" "${_cpp}" "${_bin}" "${islev}" "${VELMARQUIN_BROTLI_KALITESI}"
    DEPENDS velmarquin-gomucu ${_dosyalar}
    COMMENT "Embedding the page files of ${klasor}"
    VERBATIM)
  add_library(${hedef} STATIC "${_cpp}")
  set_source_files_properties("${_cpp}" PROPERTIES OBJECT_DEPENDS "${_bin}")
  target_link_libraries(${hedef} PUBLIC vq_cekirdek)
endfunction()
