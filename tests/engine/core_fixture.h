#pragma once
// Every core test starts from a clean Director with a running, empty scene.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/app/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace kite::test {

constexpr float kFrame = 1.f / 60.f;

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        director().reset();
        scene = Scene::create();
        director().runWithScene(scene.get());
        previousSink = setLogSink([this](const std::string& tag, const std::string& msg) {
            logged.push_back("[" + tag + "] " + msg);
        });
    }

    void TearDown() override {
        setLogSink(previousSink);
        scene.reset();
        director().reset();
    }

    static Director& director() { return *Director::getInstance(); }

    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) director().stepFrame(dt);
    }

    // A node added to the running scene (owned by the scene).
    Node* addNode(Node* parent = nullptr, int z = 0, const std::string& name = "") {
        Node* n = Node::create();
        (parent ? parent : scene.get())->addChild(n, z, name);
        return n;
    }

    RefPtr<Scene> scene;
    std::vector<std::string> logged;
    LogSink previousSink;
};

} // namespace kite::test
