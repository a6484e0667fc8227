#pragma once
// Opening the files the XML readers parse.

class FilePath;

// A read-only descriptor of the regular file at path, or -1. Pipes, devices and folders are
// refused, since reading one could block the reader for ever.
int OpenXmlInputFile(const FilePath& path);
