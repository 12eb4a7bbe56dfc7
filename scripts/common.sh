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

# The sanitizer builds optimise less and keep line tables only: what the
# sanitizers report is the same (file and line of every frame), and the
# framework's largest sources compile in a third of the time, which is most of
# such a build's time.
sanitizer_build_flags=(
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
)
