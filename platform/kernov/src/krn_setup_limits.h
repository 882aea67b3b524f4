// Bounds of the setup file beyond those of krn_types.h (docs/setup-file.md lists them).
#pragma once

#include <kernov/krn_types.h>

namespace krn_setup_limits
{

const char ROOT_ELEMENT[] = "wexa_setup";

const int MAX_TREE_DEPTH = 512;                   // record nesting; krn_capture_store's bound
const int MAX_XML_DEPTH = MAX_TREE_DEPTH + 32;    // the structure around a tree is < 10 deep
const int MAX_ATTRIBUTES = 256;                   // attributes of one element (the format uses at most 13)
const int MAX_LOG_WIDTH = KRN_MAX_BUS_WIDTH * 4;  // KRN_DATA_LOG::allocate's bound
const int MAX_WIRES = KRN_MAX_NODES * 4;          // wires of one signal set
const int MAX_ROWS = MAX_WIRES * 2;               // rows of one node list (wires and parent rows)
const int MAX_SIGNAL_SETS = 256;                  // per instance
const int MAX_TRIGGERS = 256;                     // per signal set
const int MAX_LOGS = 1024;                        // per trigger
const int MAX_TABLES = 4096;                      // mnemonic tables of a session or a log
const int MAX_ENTRIES = 16384;                    // entries of one mnemonic table
const int MAX_NAMED = 4096;                       // named values, user options, parameters of one owner
const int MAX_INTS = 1 << 20;                     // values of one named int array
const int MAX_EMBEDDED = 256;                     // embedded files
const int MAX_TREES = 65536;                      // trees of one instance
const int MAX_TREE_RECORDS = 1 << 20;             // records of one tree
const int MAX_TREE_ATTRIBUTES = 4096;             // attributes of one record
const int MAX_FILE_NAME = 255;                    // bytes of an embedded file name

}  // namespace krn_setup_limits
