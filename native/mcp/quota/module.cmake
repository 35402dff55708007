target_link_libraries(${HARBEX_MODULE_TARGET} PRIVATE SQLite::SQLite3 OpenSSL::Crypto)

# The benchmark's baseline: the same per-call SQLite work on the bare C API.
add_executable(quota_raw_loop ${HARBEX_MODULE_DIR}/raw_loop.cc)
target_link_libraries(quota_raw_loop PRIVATE SQLite::SQLite3)
set_target_properties(quota_raw_loop PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${HARBEX_BIN_DIR})
