// The two enumerations of the stream layer: the data format of a back end and the file mode
// with which a handle opens a file.
#pragma once

enum Format_type : int { ASCII = 0, BINARY = 1 };

enum FileMode : int { INFILE = 0, APPEND = 1, NEWFILE = 2, MODIFY = 3 };
