# Sourced by the whole-process benchmarks' parts inside the sandbox (bash).
#
#   write_sets FILE [SETS] [LINES]
#       writes SETS sets (default 256) of LINES lines each (default 3), all
#       off, named set-0 onwards, as the application writes them; 256 sets of 120 lines come to a request
#       just under the helper's limit of 1 MiB and a file of about 2 MB.
#   time_runs LABEL COMMAND...
#       runs the command $runs times after one warm-up and prints one line of
#       figures: min, median, mean and max in milliseconds.
#   time_beside RUNS LABEL FLOOR TOOL
#       runs the commands FLOOR and TOOL in turn RUNS times after one
#       warm-up, so that a busy machine slows both alike, and prints the
#       medians and the median's ratio.
#   cpu_of RUNS COMMAND
#       the processor time in milliseconds of one run of COMMAND and the
#       children it waits for, over RUNS runs; $bench_scratch names a file it
#       may overwrite.
#   process_ticks PID
#       the processor time of a running process so far, in clock ticks.

write_sets() {
  mkdir -p "$(dirname "$1")"
  # In the layout the application's writer gives the file, header included.
  awk -v sets="${2:-256}" -v lines="${3:-3}" 'BEGIN {
    print "# tarnwick \342\200\224 the sets you own."
    print "#"
    print "# Yours to edit. The product reads this file and writes the managed block of the system"
    print "# hosts file from it, never the other way round. `on` says the entry is in force."
    print ""
    print "version = 1"
    for (i = 0; i < sets; i++) {
      printf "\n[[sets]]\nid = %d\nname = \"set-%d\"\nentries = [\n", i + 1, i
      for (j = 0; j < lines; j++) {
        if (lines <= 3) printf "    { on = false, line = \"10.1.%d.%d host-%d-%d.example.test\" },\n", i, j + 1, i, j
        else printf "    { on = false, line = \"10.%d.%d.1 s%d-l%d.bench.test\" },\n", i, j, i, j
      }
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

# The median of the numbers given, one an argument.
median() { printf '%s\n' "$@" | sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'; }

time_beside() {
  local count="$1" label="$2" floor="$3" tool="$4"
  $floor >/dev/null
  $tool >/dev/null
  local floor_times=() tool_times=() start end
  for _ in $(seq "$count"); do
    start="$EPOCHREALTIME"
    $floor >/dev/null
    end="$EPOCHREALTIME"
    floor_times+=("$start $end")
    start="$EPOCHREALTIME"
    $tool >/dev/null
    end="$EPOCHREALTIME"
    tool_times+=("$start $end")
  done
  local f t
  f="$(median $(printf '%s\n' "${floor_times[@]}" | awk '{ printf "%.4f\n", ($2 - $1) * 1000 }'))"
  t="$(median $(printf '%s\n' "${tool_times[@]}" | awk '{ printf "%.4f\n", ($2 - $1) * 1000 }'))"
  awk -v label="$label" -v f="$f" -v t="$t" -v n="$count" 'BEGIN {
    printf "%-44s %4d runs  tool %8.2f ms  floor %8.2f ms  ratio %6.2f\n", label, n, t, f, t / f }'
}

cpu_of() {
  local count="$1" command="$2" before after
  $command >/dev/null
  # The builtin's report, kept in a file: no other child may end meanwhile.
  times >"$bench_scratch"
  { read -r _; read -r before; } <"$bench_scratch"
  for _ in $(seq "$count"); do $command >/dev/null; done
  times >"$bench_scratch"
  { read -r _; read -r after; } <"$bench_scratch"
  # "0m0.123s 0m0.045s": user and system.
  awk -v b="$before" -v a="$after" -v n="$count" '
    function ms(text,   part, m, total, i, k) {
      k = split(text, part, " "); total = 0
      for (i = 1; i <= k; i++) { split(part[i], m, "m"); total += m[1] * 60000 + m[2] * 1000 }
      return total
    }
    BEGIN { printf "%.3f\n", (ms(a) - ms(b)) / n }'
}

# The processor time of a running process so far, in clock ticks.
process_ticks() {
  local fields
  read -r -a fields <"/proc/$1/stat"
  echo $((fields[13] + fields[14]))
}
