# The brand family (/api/auth/brand, its logo and the public logo address), with its tests.
target_sources(quorrelstead-service-core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/brand_routes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/brand_store.cpp)
qls_add_service_http_tests(quorrelstead-service-brand-tests ${CMAKE_CURRENT_LIST_DIR}/../tests/test_brand.cpp)
