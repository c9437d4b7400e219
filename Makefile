# SPDX-License-Identifier: GPL-3.0-or-later
# make run   installs what is missing, builds and starts the clock
# make test  installs what is missing, builds and runs every test
# make bench  builds the benchmarks and prints a table of their figures against their goals
# make package  builds the Debian source package and kurenai_<version>_<arch>.deb from it in build/deb/
BUILD := build
JOBS  := $(shell nproc)

.PHONY: all setup configure build run test bench package clean

all: build

setup:
	@KURENAI_BUILD_DIR=$(BUILD) bash scripts/setup

configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/kurenai/kurenai

# The install test needs a Debian 12 base system with the packages this build's .deb
# depends on; setup makes and fills it once (it is kept in /var/cache/kurenai). Without a
# mirror to fetch from, that test is skipped and says why.
test: build
	@DEB_BUILD_OPTIONS=nocheck bash packaging/build_package.sh $(BUILD)
	@KURENAI_BUILD_DIR=$(BUILD) bash scripts/setup --install-root $(BUILD)/deb/kurenai_*.deb || echo "setup: no Debian 12 base system for the install test"
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Builds only the benchmarks (quietly: the build's output goes to bench-build.log), runs them
# one after another and prints one table of their figures and goals.
BENCHES = $(shell bash bench/table --names)
bench: configure
	@cmake --build $(BUILD) -j $(JOBS) --target $(BENCHES) >$(BUILD)/bench-build.log 2>&1 || { tail -n 40 $(BUILD)/bench-build.log; false; }
	@bash bench/table $(BUILD)

# The package's build reuses what `make build` compiled through the compiler cache; its
# tests are those of `make test`.
package: build
	@DEB_BUILD_OPTIONS=nocheck bash packaging/build_package.sh $(BUILD)

clean:
	@rm -rf $(BUILD)
