# The corlith program, ${HARBEX_BIN_DIR}/corlith: an embedded interpreter of
# the same Python the modules are built for, importing corlith from the
# build's python tree.
if(NOT TARGET Python::Python)
  find_package(Python COMPONENTS Interpreter Development.Module Development.Embed QUIET)
endif()
if(TARGET Python::Python)
  add_executable(harbex_corlith_program ${HARBEX_MODULE_DIR}/cli_main.cxx)
  target_link_libraries(harbex_corlith_program PRIVATE Python::Python)
  target_compile_definitions(harbex_corlith_program PRIVATE HARBEX_PYTHON_TREE="${HARBEX_PYTHON_TREE}")
  set_target_properties(harbex_corlith_program PROPERTIES
    OUTPUT_NAME corlith
    RUNTIME_OUTPUT_DIRECTORY ${HARBEX_BIN_DIR})
  add_dependencies(harbex_corlith_program ${HARBEX_MODULE_TARGET})
else()
  message(WARNING "corlith: this Python offers no embeddable library; bin/corlith is not built")
endif()
