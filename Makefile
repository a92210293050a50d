# Entry points for people and CI. Every target installs what is missing first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)


.PHONY: all deps configure build run test bench fuzz check-sanitize check-damage soak autoplay clean
FUZZ_SECONDS ?= 60
SANITIZE_DIR ?= build-sanitize

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@if [ ! -f $(BUILD_DIR)/CMakeCache.txt ]; then \
		cmake -S . -B $(BUILD_DIR) -G "$$(command -v ninja >/dev/null 2>&1 && echo Ninja || echo 'Unix Makefiles')" -DCMAKE_BUILD_TYPE=Release; \
	fi

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	cd $(BUILD_DIR)/bin && ./tovrin $(ARGS)

test: build
	cd $(BUILD_DIR) && SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD_DIR)/bench/*; do if [ -f "$$b" ] && [ -x "$$b" ]; then echo "== $$b"; "$$b"; fi; done

# Every fuzz harness for FUZZ_SECONDS seconds each, in build-fuzz/ (clang); see scripts/fuzz.sh.
fuzz: deps
	@FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) bash scripts/fuzz.sh

# The whole suite built with clang under AddressSanitizer and UndefinedBehaviorSanitizer, in its own folder.
check-sanitize: deps
	@if [ ! -f $(SANITIZE_DIR)/CMakeCache.txt ]; then \
		cmake -S . -B $(SANITIZE_DIR) -G "$$(command -v ninja >/dev/null 2>&1 && echo Ninja || echo 'Unix Makefiles')" \
			-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
			-DTOVRIN_SANITIZE=ON -DTOVRIN_BUILD_BENCH=OFF; \
	fi
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ctest --output-on-failure -j $(JOBS)

# Every file the program reads at start, damaged every way, and bit flips of the game data, each through the real
# program; see scripts/check-damage.sh.
check-damage: build
	@DAMAGE_BIN_DIR=$(BUILD_DIR)/bin DAMAGE_JOBS=$${DAMAGE_JOBS:-$(JOBS)} bash scripts/check-damage.sh

# The full soak: a million steps of random input on the real program (about 2.8 hours of play); see scripts/soak.sh.
soak: build
	@SOAK_BIN_DIR=$(BUILD_DIR)/bin bash scripts/soak.sh

# The automatic player's long form: AUTOPLAY_MINUTES (5) minutes of play with its figures; see scripts/autoplay.sh.
autoplay: build
	@AUTOPLAY_BUILD_DIR=$(BUILD_DIR) bash scripts/autoplay.sh

clean:
	rm -rf $(BUILD_DIR)
