# Sourced by the build scripts: the shared compiler cache and the sanitizer build's configuration.
# Expects $root (the checkout).

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/marlet-ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
# Paths below the checkout hash alike, so checkouts in other folders share the cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
# Debug info names the build folder; leave it out of the hash so other checkouts hit the cache.
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"

# Configures the clang AddressSanitizer/UndefinedBehaviorSanitizer build with the fuzz harnesses
# into $1 when it has not been configured yet.
marlet_configure_asan() {
  if [ ! -f "$1/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$1" -G Ninja \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARLET_SANITIZE=ON -DMARLET_FUZZ=ON >/dev/null
  fi
}
