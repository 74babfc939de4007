#pragma once
// Where the user's data folder is kept. On a desktop it is the machine's own file system; a
// browser keeps its page's files in the browser's storage and copies them back and forth.
namespace kite {

class Storage {
public:
    virtual ~Storage() = default;
    // Puts back the files kept from an earlier run (before the store is opened).
    virtual void restore() = 0;
    // Keeps what changed in the data folder since the last call.
    virtual void sync() = 0;
};

} // namespace kite
