#pragma once
// A fresh profile in its own temporary folder for every test.
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "engine/io/KeyValueStore.h"
#include "profile/DataManager.h"

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/brevon-profile-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        kite::KeyValueStore::setDefaultDirectory(dir);
        DataManager::destroyInstanceForTesting();
    }
    void TearDown() override {
        DataManager::destroyInstanceForTesting();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    static DataManager& profile() { return *DataManager::getInstance(); }
    static kite::KeyValueStore& store() { return kite::KeyValueStore::instance(); }
    // What the next process start would see.
    static DataManager& restart() {
        DataManager::destroyInstanceForTesting();
        store().reload();
        return *DataManager::getInstance();
    }

    std::string dir;
};
