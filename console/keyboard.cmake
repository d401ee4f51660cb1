# keyboard: sources of toz_console and console_tests
