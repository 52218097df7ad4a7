# make run  — install what is missing, build, start the local vault service and open the desktop window
# make test — install what is missing, build, run every test (ctest, Vitest, Playwright, desktop)
SHELL := /bin/bash
BUILD ?= build
JOBS ?= $(shell nproc)
# `make run QLS_PORT=N` builds the desktop program for the service on port N; every other build
# is for the default port, which the tests use.
SERVICE_PORT := $(if $(filter run,$(MAKECMDGOALS)),$(or $(QLS_PORT),8787),8787)
CMAKE_FLAGS := -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQLS_SERVICE_PORT=$(SERVICE_PORT) $(if $(filter true,$(CI)),-DQLS_WERROR=ON)
WEB_SOURCES := $(shell find frontend_app -path frontend_app/node_modules -prune -o -path frontend_app/dist -prune -o -type f -print 2>/dev/null)

.PHONY: install web native build run test test-native test-unit test-e2e bench

install:
	@tools/install.sh

frontend_app/dist/index.html: $(WEB_SOURCES)
	cd frontend_app && npm run build
	@touch $@

web: install
	@$(MAKE) --no-print-directory frontend_app/dist/index.html

native: web
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) > /dev/null
	cmake --build $(BUILD) -j$(JOBS)

build: native

run: build
	@tools/run.sh $(BUILD)

test-native:
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

test-unit:
	cd frontend_app && npx vitest run

test-e2e:
	cd e2e && npx playwright test --pass-with-no-tests

test: build
	@$(MAKE) --no-print-directory test-native test-unit test-e2e

bench: build
	@tools/bench.sh $(BUILD)
