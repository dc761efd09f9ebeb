# Two entry points for a fresh Debian 12 machine:
#   make run   install what is missing, build, start the program
#   make test  install what is missing, build, run every test
#   make bench (on demand) build and run the benchmarks, one table of results
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PACKAGES := build-essential cmake ninja-build pkg-config qt6-base-dev qt6-webengine-dev \
            qt6-webchannel-dev qt6-translations-l10n qt6-multimedia-dev qt6-pdf-dev libzip-dev unzip \
            libgtest-dev libgmock-dev libical-dev xvfb xauth python3 python3-dateutil ncal libc-bin desktop-file-utils

.PHONY: run test bench build setup clean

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

build: setup
	@if [ ! -f $(BUILD_DIR)/build.ninja ]; then \
		cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
			$$(command -v ccache >/dev/null 2>&1 && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache); \
	fi
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Installs only the packages that are missing, so that a machine that has them all
# builds offline.
setup:
	@missing=""; \
	for p in $(PACKAGES); do \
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

clean:
	rm -rf $(BUILD_DIR)
