# Turns one CTest run into the short report of ./run test.
#   ctest --preset P | awk -v preset=P -v tests=<file of ctest -N> -v lastlog=<LastTest.log>
#                          -v counts=<file> -f test_report.awk
# stdin is CTest's console output (kept in full in the log by the caller). It
# prints one line per test program when the program's last test has ended, and
# at the end the counts, every skipped test with its reason in one line, and
# every failed test's output in full. A test's program is its name up to the
# first dot ("json_tests.RapidJsonConfig.X" belongs to json_tests).
# Exit status: 1 when a test failed or a listed test never reported.

function program_of(name) {
    return index(name, ".") ? substr(name, 1, index(name, ".") - 1) : name
}

# The test name after "#<n>: " in a CTest line, or "" when there is none.
function name_after_number(line,    rest) {
    if (!match(line, /#[0-9]+: /)) return ""
    rest = substr(line, RSTART + RLENGTH)
    sub(/ .*/, "", rest)
    return rest
}

BEGIN {
    while ((getline line < tests) > 0) {
        if (line !~ /^ *Test +#[0-9]+: /) continue
        name = name_after_number(line)
        program = program_of(name)
        if (!(program in total)) order[++programs] = program
        total[program]++
        listed++
    }
    close(tests)
}

/^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: / {
    name = name_after_number($0)
    program = program_of(name)
    if ($0 ~ /\*\*\*Skipped/) { status[name] = "skipped"; skipped[program]++; skips[++skip_count] = name }
    else if ($0 ~ / Passed +[0-9.]+ sec/) { status[name] = "passed"; passed[program]++ }
    else { status[name] = "failed"; failed[program]++; failures[++failure_count] = name }
    reported++
    if (++done[program] == total[program]) {
        line = sprintf("  %-34s %4d passed", program, passed[program] + 0)
        if (failed[program]) line = line sprintf(", %d FAILED", failed[program])
        if (skipped[program]) line = line sprintf(", %d skipped", skipped[program])
        print line
        fflush()
    }
}

END {
    # Every test's output and skip reason, from CTest's own log of the run.
    while ((getline line < lastlog) > 0) {
        if (line ~ /^[0-9]+\/[0-9]+ Test: /) { current = line; sub(/^[0-9]+\/[0-9]+ Test: /, "", current); sub(/ .*/, "", current); continue }
        if (line == "Output:") { getline line < lastlog; capturing = 1; text = ""; after_skip = 0; continue }
        if (!capturing) continue
        if (line == "<end of output>") { output[current] = text; capturing = 0; continue }
        text = text line "\n"
        if (after_skip && !(current in reason) && line !~ /^\[  SKIPPED \]/) reason[current] = line
        after_skip = (line ~ /: Skipped$/)
    }
    for (i = 1; i <= failure_count; i++) {
        name = failures[i]
        printf "---- FAILED %s; its output:\n%s---- end of %s\n", name, output[name], name
    }
    passed_all = 0
    for (p in passed) passed_all += passed[p]
    printf "== %s: %d passed, %d failed, %d skipped\n", preset, passed_all, failure_count, skip_count
    for (i = 1; i <= skip_count; i++) {
        name = skips[i]
        printf "  skipped %s: %s\n", name, (name in reason) ? reason[name] : "(no reason printed)"
    }
    if (reported < listed) printf "  %d listed tests never reported a result\n", listed - reported
    # For the caller's totals over every build: "passed failed skipped".
    printf "%d %d %d\n", passed_all, failure_count, skip_count > counts
    exit (failure_count > 0 || reported < listed) ? 1 : 0
}
