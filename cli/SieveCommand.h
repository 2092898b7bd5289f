#pragma once
// The command-line tool's "sieve" command: scans a directory tree as the Directories tab does,
// runs the directory sieve (criteria pass, prune, time pass) and prints the paths of the selected
// photos in tree order, one per line in the system's form; the status line ("N pictures,
// N selected, N hidden") goes to stderr, and so does every message the window would show in a
// popup. UI-less, single thread.

// `args` are the arguments after "sieve". Exit status: 0 when the tree was sieved, 1 when the
// directory cannot be loaded, 2 for a usage error (also an invalid date or regular expression).
int SieveCommand(int argc, char** args);
