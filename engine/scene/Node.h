#pragma once
// The scene-graph node: transform, colour, visibility, children in z-order, and the hooks
// through which the scheduler, the action manager and the event dispatcher serve it.
#include <functional>
#include <string>
#include <vector>
#include "engine/base/Math.h"
#include "engine/base/Ref.h"

namespace kite {

class Action;
class Renderer;
class Scene;

class Node : public Ref {
public:
    static Node* create();
    ~Node() override;

    // Set-up run by factories after construction; false means failure.
    virtual bool init();

    // What the node is, for state dumps and layout checks ("Node", "Sprite", "Button", ...).
    virtual const char* kindName() const { return "Node"; }

    // --- identity
    const std::string& getName() const { return name_; }
    void setName(const std::string& n) { name_ = n; }
    int getTag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

    // --- transform (position of the anchor point in the parent's space)
    const Vec2& getPosition() const { return position_; }
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    const Vec2& getAnchorPoint() const { return anchor_; }
    virtual void setAnchorPoint(const Vec2& a);
    const Size& getContentSize() const { return contentSize_; }
    virtual void setContentSize(const Size& s);
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Uniform scale; getScale() returns scaleX.
    float getScale() const { return scaleX_; }
    // Inline: some layers rescale hundreds of nodes every frame.
    virtual void setScale(float s) {
        scaleX_ = scaleY_ = s;
        markTransformDirty();
    }
    virtual void setScaleX(float s);
    virtual void setScaleY(float s);
    void setScale(float sx, float sy) { setScaleX(sx); setScaleY(sy); }
    // Degrees, positive clockwise.
    float getRotation() const { return rotation_; }
    virtual void setRotation(float degrees);

    // Transform from this node's space to its parent's: T(position) R(-rotation) S(scale) T(-anchor*size).
    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    Affine worldToNodeTransform() const;
    Vec2 convertToWorldSpace(const Vec2& local) const;
    Vec2 convertToNodeSpace(const Vec2& world) const;
    // The content rectangle in the parent's space (axis-aligned bounds of the transformed box).
    Rect getBoundingBox() const;

    // --- colour and visibility (colour and opacity multiply down the subtree)
    const Color3B& getColor() const { return color_; }
    virtual void setColor(const Color3B& c) { color_ = c; }
    uint8_t getOpacity() const { return opacity_; }
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    bool isVisible() const { return visible_; }
    virtual void setVisible(bool v) { visible_ = v; }
    // Visible itself and every ancestor visible.
    bool isVisibleInTree() const;
    // The children that stay still between frames are kept drawn, as pictures the renderer
    // redraws only when what they show changes (a HUD over a moving scene). Children that change
    // frame after frame are drawn as usual, in their place.
    void setKeepsChildrenComposed(bool on) { keepsChildrenComposed_ = on; }
    bool keepsChildrenComposed() const { return keepsChildrenComposed_; }

    // --- tree
    // Adds with the child's own local z-order; the parent takes a reference.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    // Removes and releases the child; cleanup stops its (subtree's) actions, timers and listeners.
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    Node* getParent() const { return parent_; }
    // Children in addition order (drawing order comes from sortedChildren()).
    const std::vector<Node*>& getChildren() const { return children_; }
    // For layers of many like children (food balls): removing a child moves the last one into
    // its place, in constant time, so the children are no longer in addition order.
    void setChildrenUnordered(bool unordered);
    size_t getChildrenCount() const { return children_.size(); }
    // Children sorted by local z-order, equal z in order of addition.
    const std::vector<Node*>& sortedChildren() const;
    // First direct child with that name / tag, or null.
    Node* getChildByName(const std::string& name) const;
    Node* getChildByTag(int tag) const;
    int getLocalZOrder() const { return localZOrder_; }
    virtual void setLocalZOrder(int z);
    // The scene this node is in, if its root is a scene.
    Scene* getScene() const;
    // True between onEnter and onExit: the node is in the running scene.
    bool isRunning() const { return running_; }

    // --- life in the running scene
    virtual void onEnter();
    virtual void onExit();
    // Stops actions, timers and listeners of this node and its subtree.
    virtual void cleanup();

    // --- scheduling (served by the Scheduler; paused while the node is not running)
    // Calls update(dt) every frame, in order of registration among all nodes.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);
    // A repeating timer: fn(dt) every `interval` seconds (0 = every frame). The key names it
    // for unschedule; scheduling an existing key replaces its interval.
    void schedule(std::function<void(float)> fn, float interval, const std::string& key);
    // Runs fn once after delay seconds.
    void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Pauses this node's updates, timers, actions and listeners (not its children's).
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    // The same for this node and every node under it (a world held still behind a panel).
    void pauseTree();
    void resumeTree();

    // --- actions (served by the ActionManager)
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    size_t getNumberOfRunningActions() const;

    // --- drawing hook: the renderer calls it with the node's world transform and the
    // colour/opacity already multiplied down from the ancestors (0..1 each).
    virtual void draw(Renderer& renderer, const Affine& world, float r, float g, float b, float a);
    // Called once a frame on the root of the drawn tree, after the whole tree: what lies over
    // every screen (a keyboard focus frame). Nothing by default.
    virtual void drawOverlay(Renderer&) {}

    // Order of arrival: equal z-orders keep addition order, and a kept composition tells a
    // re-added child from the one it replaced.
    uint64_t getOrderOfArrival() const { return arrival_; }

protected:
    Node();
    virtual void onContentChanged() {}

private:
    void insertChild(Node* child, int z);
    void markOrderDirty() { orderDirty_ = true; }
    void markTransformDirty() { transformDirty_ = true; }

    std::string name_;
    int tag_ = -1;
    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1.f, scaleY_ = 1.f;
    float rotation_ = 0.f;
    Color3B color_;
    uint8_t opacity_ = 255;
    bool visible_ = true;
    bool keepsChildrenComposed_ = false;
    bool running_ = false;
    bool paused_ = false;
    // The local transform is rebuilt only after one of its inputs changed. The flag sits next
    // to the inputs so that a setter touches one cache line of the node, not two.
    mutable bool transformDirty_ = true;
    int localZOrder_ = 0;
    uint64_t arrival_ = 0;
    Node* parent_ = nullptr;
    // This node's place in its parent's children_ (kept up to date in unordered parents).
    size_t indexInParent_ = 0;
    bool unorderedChildren_ = false;
    std::vector<Node*> children_;
    mutable std::vector<Node*> sorted_;
    mutable bool orderDirty_ = true;
    mutable bool sortedIsChildren_ = false;
    mutable Affine localTransform_;
};

} // namespace kite
