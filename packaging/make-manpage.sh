#!/usr/bin/env bash
# Writes the manual page of glimmerbox-cli from the tool's own --help texts, so the page says what the
# built program does: the overview's usage lines become the synopsis, and every command whose usage
# line points to its own help ("(NAME --help)") gets a section made from that help.
#
# usage: make-manpage.sh PATH-TO-glimmerbox-cli VERSION DATE OUTPUT
# The tool starts up as it always does (log, configuration), so GLIMMERBOX_HOME should name a scratch
# folder when this runs as part of a build.
set -euo pipefail
cli=$1 version=$2 date=$3 out=$4

overview=$("$cli" --help)
mapfile -t commands < <(sed -n 's/^.*glimmerbox-cli \([a-z][a-z-]*\) .*(\1 --help).*$/\1/p' <<<"$overview")
if [ ${#commands[@]} -eq 0 ]; then
  echo "make-manpage.sh: '$cli --help' names no command with its own help" >&2
  exit 1
fi

# A help text is usage lines (kept as printed) followed by two-space indented prose (filled into
# paragraphs). Lines indented further than the prose continue the usage line above them. roff needs
# backslashes doubled, the hyphens of options marked, and no line starting with a control character.
help_to_roff() {
  awk '
    function roff(line) {
      gsub(/\\/, "\\e", line)
      gsub(/-/, "\\-", line)
      if (line ~ /^[.\047]/) line = "\\&" line
      return line
    }
    BEGIN { in_usage = 1; print ".nf" }
    in_usage && !/^  [^ ]/ { sub(/^usage: /, ""); sub(/^       /, ""); print roff($0); next }
    in_usage { in_usage = 0; print ".fi"; print ".PP" }
    /^ *$/ { print ".PP"; next }
    { sub(/^ +/, ""); print roff($0) }
    END { if (in_usage) print ".fi" }
  '
}

tmp=$(mktemp "$out.XXXXXX")
trap 'rm -f "$tmp"' EXIT
{
  echo ".TH GLIMMERBOX\\-CLI 1 \"$date\" \"Glimmerbox $version\" \"User Commands\""
  echo ".SH NAME"
  echo "glimmerbox\\-cli \\- read, sieve and tag JPEG photos from the command line"
  echo ".SH SYNOPSIS"
  help_to_roff <<<"$overview"
  echo ".SH DESCRIPTION"
  echo "glimmerbox\\-cli works on the same core as the Glimmerbox window, one process over many files."
  echo "Each command exits 0 when every file succeeded, 1 otherwise (one message per failed file on"
  echo "standard error), and 2 for a usage error."
  echo "Every write builds the new file beside the original, checks it and renames it over the original;"
  echo "on any failure the original is left unchanged."
  for command in "${commands[@]}"; do
    upper=$(tr '[:lower:]' '[:upper:]' <<<"$command")
    echo ".SH \"$upper COMMAND\""
    "$cli" "$command" --help | help_to_roff
  done
  echo ".SH ENVIRONMENT"
  echo ".TP"
  echo ".B GLIMMERBOX_HOME"
  echo "The data folder for the log and the configuration; when unset, \\fI\$XDG_DATA_HOME/Glimmerbox\\fP,"
  echo "else \\fI~/.local/share/Glimmerbox\\fP."
} >"$tmp"
mv "$tmp" "$out"
trap - EXIT
