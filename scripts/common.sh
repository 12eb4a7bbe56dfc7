# Sourced by the scripts that configure builds of their own: the generator to
# use, and a runner that shows a command's output only when it fails (to keep
# CI's log readable).
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)

quiet() {
  local output
  if ! output=$("$@" 2>&1); then
    echo "${output}" >&2
    return 1
  fi
}
