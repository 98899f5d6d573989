#!/usr/bin/env bash
# The house style: every tracked C++ file is as clang-format makes it from .clang-format. Lists
# the files that differ and how to fix them; skipped (77) outside a git checkout or without
# clang-format. Usage: test_code_style.sh SOURCE_FOLDER
set -u
cd "$1" || exit 1
command -v clang-format >/dev/null || { echo "clang-format is not installed: skipped"; exit 77; }
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || { echo "not a git checkout: skipped"; exit 77; }
mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
[ ${#files[@]} -gt 0 ] || { echo "FAIL: no C++ files found"; exit 1; }
# Each place that differs is reported as FILE:LINE:COLUMN: error: ...; one line per file is kept.
report=$(clang-format --dry-run --Werror "${files[@]}" 2>&1)
status=$?
mapfile -t differing < <(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*clang-format-violations.*/\1/p' <<<"$report" | sort -u)
[ $status -eq 0 ] || [ ${#differing[@]} -gt 0 ] || { echo "FAIL: clang-format: $report"; exit 1; }
if [ ${#differing[@]} -gt 0 ]; then
    echo "FAIL: not in the house style (run clang-format -i on them):"
    printf '  %s\n' "${differing[@]}"
    exit 1
fi
echo "${#files[@]} C++ files in the house style ($(clang-format --version))"
