#pragma once
// The permission bits a new file of the user's gets: 0666 less the umask.
// Files we write by renaming a temporary into place (the export file, the
// settings) take these when there was no file before.
unsigned newFileMode();
