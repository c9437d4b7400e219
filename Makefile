# make run   installs what is missing, builds and starts the clock
# make test  installs what is missing, builds and runs every test
# make package  builds the Debian package kurenai_<version>_<arch>.deb in build/
BUILD := build
JOBS  := $(shell nproc)

.PHONY: all setup configure build run test bench package clean

all: build

setup:
	@bash scripts/setup

configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/kurenai/kurenai

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/*; do [ -x "$$b" ] && [ -f "$$b" ] && QT_QPA_PLATFORM=offscreen "$$b"; done; true

package: build
	@cmake --build $(BUILD) --target package

clean:
	@rm -rf $(BUILD)
