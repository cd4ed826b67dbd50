# The two commands of the README: `make run` and `make test`; `make web` and
# `make web-serve` build and serve the game's page for the browser.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: deps build run test bench web web-serve clean package install

deps:
	@./scripts/install-deps.sh

build: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

run: build
	cd build && ./kelpar

test: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	./scripts/run-fuzz.sh build-fuzz
	JOBS=$(JOBS) ./scripts/test-web.sh build-asan

# The Debian package of the release build: build/kelpar_VERSION_ARCH.deb.
package: build
	cd build && cpack -G DEB

# Installs the release build (PREFIX, default /usr/local).
PREFIX ?= /usr/local
install: build
	cmake --install build --prefix $(PREFIX)

bench: deps
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	./build-bench/bench_kelpar

web: deps
	JOBS=$(JOBS) ./scripts/build-web.sh

PORT ?= 8080
HOST ?= 127.0.0.1
web-serve: web
	node scripts/serve-web.mjs build-web $(PORT) $(HOST)

# Removes the build trees; a KELPAR.SCR in one (make run's table in build/)
# is kept, and make clean says so.
clean:
	@./scripts/clean.sh
