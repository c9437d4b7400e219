# SPDX-License-Identifier: GPL-3.0-or-later
# make run   installs what is missing, builds and starts the clock
# make test  installs what is missing, builds and runs every test
# make bench  builds the benchmarks and prints a table of their figures against their goals
# make package  builds the Debian source package and, from it as a buildd does, with its tests,
#               kurenai_<version>_<arch>.deb in build/deb/ (DEB_BUILD_OPTIONS=nocheck skips them)
# make package-check  the package as Debian judges it, beyond make test: the package's contents and
#               lintian, a second build elsewhere compared byte for byte, and its autopkgtest
BUILD := build
JOBS  := $(shell nproc)

.PHONY: all setup configure build run test bench package package-check clean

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

# The package's build compiles its own objects and runs its own tests (as many at once as
# DEB_BUILD_OPTIONS=parallel=N says, 4 otherwise).
package: setup
	@bash packaging/build_package.sh $(BUILD)

# Longer than make test should take on a small CI machine (a second full build): run by hand
# and before a release. The autopkgtest needs the base system of the install test.
package-check: package
	@bash packaging/check_package.sh $(BUILD)
	@bash packaging/check_reproducible.sh $(BUILD)
	@bash scripts/setup --install-root $(BUILD)/deb/kurenai_*_*.deb || echo "setup: no Debian 12 base system for the autopkgtest"
	@bash packaging/check_autopkgtest.sh $(BUILD); rc=$$?; [ $$rc -eq 0 ] || [ $$rc -eq 77 ]

clean:
	@rm -rf $(BUILD)
