#!/usr/bin/env bash
# Style gate: every tracked C++ file is clang-formatted and cppcheck finds no warning.
set -euo pipefail
cd "$1"
mapfile -t files < <(git ls-files '*.cpp' '*.h')
status=0
if ! clang-format --dry-run --Werror "${files[@]}"; then
    echo "check_style: run clang-format -i on the files above" >&2
    status=1
fi
if ! cppcheck --quiet --enable=warning,portability --std=c++20 --error-exitcode=1 \
    --suppress=missingIncludeSystem -I . core services screens shell platform resources/generator; then
    echo "check_style: cppcheck found problems" >&2
    status=1
fi
exit $status
