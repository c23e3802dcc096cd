/* Marrowquill's version: read by marrowquill.rc and checked against project() by cmake/Package.cmake. */
#ifndef MARROWQUILL_VERSION_H
#define MARROWQUILL_VERSION_H

#define MQ_VERSION_MAJOR 1
#define MQ_VERSION_MINOR 1
#define MQ_VERSION_BUILD 2003
#define MQ_VERSION_REVISION 0

#define MQ_VERSION_NUMBERS 1, 1, 2003, 0
#define MQ_VERSION_TEXT "1.1.2003.0"

#endif
