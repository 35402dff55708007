pkg_check_modules(MARIADB REQUIRED IMPORTED_TARGET libmariadb)
target_link_libraries(${HARBEX_MODULE_TARGET} PRIVATE PkgConfig::MARIADB OpenSSL::Crypto)
