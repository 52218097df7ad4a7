# The password-change family (/api/auth/rotation-manifest, /api/auth/rotate-credentials), with its tests.
target_sources(quorrelstead-service-core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/rotation_routes.cpp)
qls_add_service_http_tests(quorrelstead-service-rotation-tests ${CMAKE_CURRENT_LIST_DIR}/../tests/test_rotation.cpp)
