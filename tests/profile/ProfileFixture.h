#pragma once
// A fresh profile in its own temporary folder for every test.
#include <gtest/gtest.h>
#include "engine/io/KeyValueStore.h"
#include "profile/DataManager.h"
#include "support/GameTestEnvironment.h"

class ProfileTest : public gametest::GameTestEnvironment {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(useFreshProfile("profile")); }

    static DataManager& profile() { return *DataManager::getInstance(); }
    static kite::KeyValueStore& store() { return kite::KeyValueStore::instance(); }
    // What the next process start would see.
    static DataManager& restart() {
        DataManager::destroyInstanceForTesting();
        store().reload();
        return *DataManager::getInstance();
    }
};
