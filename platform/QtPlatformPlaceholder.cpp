// Qt implementations of the platform interfaces live in this library.
