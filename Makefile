# Two entry points for a fresh Debian 12 machine:
#   make run   install what is missing, build, start the program
#   make test  install what is missing, build, run every test
#   make bench (on demand) build and run the benchmarks, one table of results
#   make sanitize (on demand) build with clang's address and undefined-behaviour checks,
#              run every test and start the program once
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PACKAGES := build-essential cmake ninja-build pkg-config qt6-base-dev qt6-webengine-dev \
            qt6-webchannel-dev qt6-translations-l10n qt6-multimedia-dev qt6-pdf-dev libzip-dev zlib1g-dev libxcb1-dev libxkbcommon-dev libxcb-xtest0-dev unzip \
            libgtest-dev libgmock-dev libical-dev xvfb xauth openbox python3 python3-dateutil ncal libc-bin desktop-file-utils
# Only for `make sanitize`: clang with the runtimes of its sanitizers, and xwininfo to see
# the program's window.
SANITIZE_PACKAGES := clang libclang-rt-14-dev x11-utils

.PHONY: run test bench sanitize build setup setup-sanitize clean

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
		echo "Keine grafische Sitzung gefunden: Corvessa ZT startet auf einer virtuellen Anzeige (xvfb-run)."; \
		cd $(BUILD_DIR) && exec xvfb-run -a ./corvessazt; \
	else \
		cd $(BUILD_DIR) && exec ./corvessazt; \
	fi

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# Benchmarks run on demand, never in CI: builds them and prints one table of results.
bench: build
	cmake --build $(BUILD_DIR) --target benchmarks -j $(JOBS)
	sh tools/run_benchmarks.sh $(BUILD_DIR)/bench

# Address and undefined-behaviour checks on demand, never in CI: a clang build in its own
# folder, every test, then one start of the program on a virtual display, ended as the
# desktop ends it. Any report fails the run.
# new_delete_type_mismatch=0: Qt WebEngine 6.4 frees its pages with another size than it
# allocated them with, also in a program without our code; every other check stays on.
# Leaks: the tests check them, except for what the foreign libraries listed in
# tools/lsan-suppressions.txt keep until exit. The program's own run does not: the display's
# GL driver is unloaded before the check, so its leftovers cannot be told apart by name.
SANITIZE_FLAGS := -fsanitize=address,undefined -fno-sanitize-recover=undefined \
                  -fno-omit-frame-pointer
SANITIZE_ENV := UBSAN_OPTIONS=print_stacktrace=1 \
                LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan-suppressions.txt:print_suppressions=0
sanitize: setup-sanitize
	@if [ ! -f $(SANITIZE_DIR)/build.ninja ]; then \
		cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
			-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)" \
			-DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE_FLAGS)" \
			$$(command -v ccache >/dev/null 2>&1 && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache); \
	fi
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && $(SANITIZE_ENV) ASAN_OPTIONS=new_delete_type_mismatch=0 \
		ctest --output-on-failure -j $(JOBS)
	$(SANITIZE_ENV) ASAN_OPTIONS=new_delete_type_mismatch=0:detect_leaks=0 \
		sh tools/run_sanitized_program.sh $(SANITIZE_DIR)

build: setup
	@if [ ! -f $(BUILD_DIR)/build.ninja ]; then \
		cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
			$$(command -v ccache >/dev/null 2>&1 && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache); \
	fi
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Installs only the packages of $(1) that are missing, so that a machine that has them all
# builds offline.
define install_missing
	@missing=""; \
	for p in $(1); do \
		dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
		echo "Fehlende Pakete werden installiert:$$missing"; \
		if [ "$$(id -u)" = 0 ]; then SUDO=""; \
		elif command -v sudo >/dev/null 2>&1; then SUDO="sudo"; \
		else echo "Pakete fehlen ($$missing) und weder root noch sudo ist verfügbar: bitte als root installieren."; exit 1; fi; \
		$$SUDO apt-get update && \
		$$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
	fi
endef

setup:
	$(call install_missing,$(PACKAGES))

setup-sanitize:
	$(call install_missing,$(PACKAGES) $(SANITIZE_PACKAGES))

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR)
