# Sourced by the whole-process benchmarks' parts inside the sandbox (bash).
#
#   write_sets FILE [SETS] [LINES]
#       writes SETS sets (default 256) of LINES lines each (default 3), all
#       off, named set-0 onwards, as the application writes them; 256 sets of 120 lines come to a request
#       just under the helper's limit of 1 MiB and a file of about 2 MB.
#   write_sets_by_hand FILE [SETS] [LINES]
#       the same sets as write_sets, as a person might write them: no
#       header, their own spacing, comments, keys in another order, and the
#       lines as an inline array on one line in every other set and over
#       many lines, a comment among them, in the rest.
#   time_runs LABEL COMMAND...
#       runs the command $runs times after one warm-up and prints one line of
#       figures: min, median, mean and max in milliseconds.
#   time_beside RUNS LABEL FLOOR TOOL [CHECK]
#       runs the commands FLOOR and TOOL in turn RUNS times after one
#       warm-up, so that a busy machine slows both alike, and prints the
#       medians and the median's ratio. CHECK, when given, runs untimed as
#       `CHECK before` and `CHECK after` around every run of TOOL.
#   cpu_of RUNS COMMAND [CHECK]
#       the processor time in milliseconds of one run of COMMAND and the
#       children it waits for, over RUNS runs, CHECK run around each as
#       above and not counted; $bench_scratch names a file it may overwrite.
#   switched before|after
#       a CHECK for a run that must switch the hosts file: stops the
#       benchmark, loudly, when the run left /etc/hosts with the digest it
#       had before, or when the helper kept no new backup, which it keeps
#       only when it replaces the file, that is when it answers Applied.
#       $switch_label names the runs in the message.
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

write_sets_by_hand() {
  mkdir -p "$(dirname "$1")"
  awk -v sets="${2:-256}" -v lines="${3:-3}" 'BEGIN {
    print "# my sets"
    print "version=1"
    for (i = 0; i < sets; i++) {
      printf "\n[[sets]]   # set %d\n  name = \"set-%d\"\n  id = %d\n", i, i, i + 1
      if (i % 2 == 0) {
        printf "  entries = ["
        for (j = 0; j < lines; j++) {
          if (lines <= 3) text = sprintf("10.1.%d.%d host-%d-%d.example.test", i, j + 1, i, j)
          else text = sprintf("10.%d.%d.1 s%d-l%d.bench.test", i, j, i, j)
          printf "%s{line='"'"'%s'"'"',on=false}", (j > 0 ? ", " : ""), text
        }
        print "]"
      } else {
        print "  entries = [   # one a line"
        for (j = 0; j < lines; j++) {
          if (lines <= 3) text = sprintf("10.1.%d.%d host-%d-%d.example.test", i, j + 1, i, j)
          else text = sprintf("10.%d.%d.1 s%d-l%d.bench.test", i, j, i, j)
          printf "\t{ line = \"%s\",  on = false }%s\n", text, (j + 1 < lines ? "," : "")
        }
        print "  ]"
      }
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

# Runs the check's half, when there is a check.
check_run() { if [[ -n "$1" ]]; then $1 "$2"; fi; }

time_beside() {
  local count="$1" label="$2" floor="$3" tool="$4" check="${5:-}"
  $floor >/dev/null
  check_run "$check" before
  $tool >/dev/null
  check_run "$check" after
  local floor_times=() tool_times=() start end
  for _ in $(seq "$count"); do
    start="$EPOCHREALTIME"
    $floor >/dev/null
    end="$EPOCHREALTIME"
    floor_times+=("$start $end")
    check_run "$check" before
    start="$EPOCHREALTIME"
    $tool >/dev/null
    end="$EPOCHREALTIME"
    check_run "$check" after
    tool_times+=("$start $end")
  done
  local f t
  f="$(median $(printf '%s\n' "${floor_times[@]}" | awk '{ printf "%.4f\n", ($2 - $1) * 1000 }'))"
  t="$(median $(printf '%s\n' "${tool_times[@]}" | awk '{ printf "%.4f\n", ($2 - $1) * 1000 }'))"
  awk -v label="$label" -v f="$f" -v t="$t" -v n="$count" 'BEGIN {
    printf "%-44s %4d runs  tool %8.2f ms  floor %8.2f ms  ratio %6.2f\n", label, n, t, f, t / f }'
}

# The children's processor time so far, as the builtin says it: "0m0.123s
# 0m0.045s", user and system. Kept in a file: no other child may end
# meanwhile.
children_times() {
  times >"$bench_scratch"
  { read -r _; read -r children; } <"$bench_scratch"
}

cpu_of() {
  local count="$1" command="$2" check="${3:-}" children spans=()
  check_run "$check" before
  $command >/dev/null
  check_run "$check" after
  for _ in $(seq "$count"); do
    check_run "$check" before
    children_times
    spans+=("$children")
    $command >/dev/null
    children_times
    spans+=("$children")
    check_run "$check" after
  done
  printf '%s\n' "${spans[@]}" | awk -v n="$count" '
    function ms(text,   part, m, total, i, k) {
      k = split(text, part, " "); total = 0
      for (i = 1; i <= k; i++) { split(part[i], m, "m"); total += m[1] * 60000 + m[2] * 1000 }
      return total
    }
    NR % 2 == 1 { start = ms($0) }
    NR % 2 == 0 { sum += ms($0) - start }
    END { printf "%.3f\n", sum / n }'
}

# The newest backup the helper keeps; its names sort by time and counter.
newest_backup() {
  local names=(/var/db/tarnwick/backups/hosts-*)
  echo "${names[-1]}"
}

switch_label="a timed run"
switched() {
  local digest backup
  digest="$(sha256sum </etc/hosts)"
  backup="$(newest_backup)"
  if [[ "$1" == before ]]; then
    digest_before="$digest" backup_before="$backup"
    return
  fi
  if [[ "$digest" == "$digest_before" || "$backup" == "$backup_before" ]]; then
    {
      echo "bench: STOPPED: $switch_label changed nothing in /etc/hosts (the helper answered Unchanged"
      echo "bench: or nothing was sent), so its time would measure a no-op, not a switch."
      echo "bench: digest before ${digest_before%% *}, after ${digest%% *}; newest backup before"
      echo "bench: ${backup_before##*/}, after ${backup##*/}"
    } >&2
    exit 1
  fi
}

# The processor time of a running process so far, in clock ticks.
process_ticks() {
  local fields
  read -r -a fields <"/proc/$1/stat"
  echo $((fields[13] + fields[14]))
}
