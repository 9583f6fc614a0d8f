# Sourced by the whole-process benchmarks' parts inside the sandbox (bash).
#
#   write_sets FILE
#       writes 256 sets of three lines each, all off, named set-0 to set-255.
#   time_runs LABEL COMMAND...
#       runs the command $runs times after one warm-up and prints one line of
#       figures: min, median, mean and max in milliseconds.

write_sets() {
  mkdir -p "$(dirname "$1")"
  awk 'BEGIN {
    print "version = 1"
    for (i = 0; i < 256; i++) {
      printf "\n[[sets]]\nid = %d\nname = \"set-%d\"\nentries = [\n", i + 1, i
      for (j = 0; j < 3; j++)
        printf "    { on = false, line = \"10.1.%d.%d host-%d-%d.example.test\" },\n", i, j + 1, i, j
      print "]"
    }
  }' >"$1"
}

time_runs() {
  local label="$1"
  shift
  "$@" >/dev/null
  local times=()
  for _ in $(seq "$runs"); do
    local start="$EPOCHREALTIME"
    "$@" >/dev/null
    local end="$EPOCHREALTIME"
    times+=("$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", (e - s) * 1000 }')")
  done
  printf '%s\n' "${times[@]}" | sort -n | awk -v label="$label" -v n="$runs" '
    { t[NR] = $1; sum += $1 }
    END { printf "%-58s min %7.2f ms  median %7.2f ms  mean %7.2f ms  max %7.2f ms\n",
                 label, t[1], t[int((n + 1) / 2)], sum / n, t[n] }'
}
