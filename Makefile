# Front door: `make run` and `make test` install what is missing, build, and run.
BUILD ?= build
ARGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# Debian packages needed to build, test and benchmark.
PACKAGES := cmake make g++ pkg-config qt6-base-dev libplist-dev libicu-dev trash-cli
BENCH_PACKAGES := ncdu gdu

.PHONY: deps bench-deps configure build run test bench format sanitize tsan clean

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -z "$$missing" ]; then exit 0; fi; \
	if ! command -v apt-get >/dev/null 2>&1; then \
	    echo "Please install these packages:$$missing"; exit 1; \
	fi; \
	echo "Installing:$$missing"; \
	sudo_cmd=""; [ "$$(id -u)" = 0 ] || sudo_cmd=sudo; \
	$$sudo_cmd apt-get update -qq && \
	DEBIAN_FRONTEND=noninteractive $$sudo_cmd apt-get install -y -qq --no-install-recommends $$missing

bench-deps:
	@$(MAKE) --no-print-directory deps PACKAGES="$(PACKAGES) $(BENCH_PACKAGES)"

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

configure: deps $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/brindlewick $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: bench-deps build
	bash bench/run.sh $(BUILD)

# Address and undefined-behaviour sanitizers over the whole test suite, in a build tree of its own.
sanitize: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DBRINDLEWICK_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j $(JOBS)

# ThreadSanitizer over the whole test suite, in a build tree of its own. Qt itself is not built with
# it, so races inside Qt's own synchronisation could be reported falsely; none are suppressed.
tsan: deps
	cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRINDLEWICK_TSAN=ON
	cmake --build build-tsan -j $(JOBS)
	cd build-tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/tests/tsan.supp" ctest --output-on-failure -j $(JOBS)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD)
