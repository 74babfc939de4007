/*
 * Implements the scene tree: ownership of children, cached transforms, draw order and the enter,
 * exit and cleanup walks. A parent retains its children, while parent_ is a plain pointer cleared
 * on removal. Setters only mark the transform or order dirty, and the next reader recomputes it.
 * Timers, actions and listeners live in the shared services under the node's address, so cleanup
 * and the destructor must withdraw them there. Walks that call back into nodes use a retained
 * snapshot and check the parent again before each call.
 */
#include "engine/scene/Node.h"
#include <algorithm>
#include <cmath>
#include <numbers>
#include <new>
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/EngineServices.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

namespace kite {
namespace {

// Addition order across the whole process, so that equal z-orders keep the order children came in.
uint64_t g_nextArrival = 1;

// The children as they were when a walk started: callbacks may add or remove siblings.
std::vector<RefPtr<Node>> snapshot(const std::vector<Node*>& children) {
    // Each RefPtr holds a reference, so a child removed during the walk stays alive until the walk
    // ends.
    return std::vector<RefPtr<Node>>(children.begin(), children.end());
}

} // namespace

Node::Node() = default;

Node* Node::create() {
    Node* node = new (std::nothrow) Node();
    if (!node) return nullptr;
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

Node::~Node() {
    // Timers, actions and listeners that outlive their node must not reach it afterwards.
    EngineServices& services = EngineServices::current();
    services.getScheduler().unscheduleAll(this);
    services.getActionManager().removeAllActionsFromTarget(this);
    services.getEventDispatcher().removeEventListenersForNode(this);
    std::vector<Node*> children;
    // The list is emptied before any release, so code run by a child's destruction does not meet a
    // half-released list here.
    children.swap(children_);
    for (Node* child : children) {
        // A child retained elsewhere outlives this node and must not keep a pointer to it.
        child->parent_ = nullptr;
        child->release();
    }
}

bool Node::init() { return true; }

void Node::setPosition(const Vec2& p) {
    position_ = p;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& a) {
    anchor_ = a;
    markTransformDirty();
}

// The anchor is a fraction of the size, so a new size moves the origin and makes the transform
// stale as well.
void Node::setContentSize(const Size& s) {
    contentSize_ = s;
    markTransformDirty();
    onContentChanged();
}

void Node::setScaleX(float s) {
    scaleX_ = s;
    markTransformDirty();
}

void Node::setScaleY(float s) {
    scaleY_ = s;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    markTransformDirty();
}

Affine Node::nodeToParentTransform() const {
    // Setters mark only their own node; the cache holds the local step alone, so a moved parent
    // does not make its children's matrices stale.
    if (!transformDirty_) return localTransform_;
    // Clockwise degrees: the mathematical (counter-clockwise) angle is the negated rotation.
    float radians = -rotation_ * std::numbers::pi_v<float> / 180.f;
    float cs = 1.f, sn = 0.f;
    if (rotation_ != 0.f) {
        cs = std::cos(radians);
        sn = std::sin(radians);
    }
    Affine t;
    t.a = cs * scaleX_;
    t.b = sn * scaleX_;
    t.c = -sn * scaleY_;
    t.d = cs * scaleY_;
    float ax = anchor_.x * contentSize_.width;
    float ay = anchor_.y * contentSize_.height;
    // Chosen so that the anchor point lands on position_. With size 100 x 50, anchor (0.5, 0.5),
    // scale 2 and position (200, 100), ax = 50 and ay = 25, so the translation is (100, 50) and
    // the local centre maps to (200, 100).
    t.tx = position_.x - (t.a * ax + t.c * ay);
    t.ty = position_.y - (t.b * ax + t.d * ay);
    localTransform_ = t;
    transformDirty_ = false;
    return t;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    // Each ancestor is multiplied on the left, so a point passes through the node's own transform
    // first and the root's last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Affine Node::worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }

Vec2 Node::convertToWorldSpace(const Vec2& local) const { return nodeToWorldTransform().apply(local); }

Vec2 Node::convertToNodeSpace(const Vec2& world) const { return worldToNodeTransform().apply(world); }

Rect Node::getBoundingBox() const {
    Affine t = nodeToParentTransform();
    // All four corners are needed because rotation or negative scale can make any of them the
    // extreme. A 100 x 50 node at the origin with anchor (0, 0), turned 90 degrees clockwise,
    // gives about x = 0, y = -100, width 50, height 100 in the parent's space.
    const Vec2 corners[4] = {t.apply({0.f, 0.f}), t.apply({contentSize_.width, 0.f}),
                             t.apply({0.f, contentSize_.height}),
                             t.apply({contentSize_.width, contentSize_.height})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_) {
        if (!n->visible_) return false;
    }
    return true;
}

void Node::addChild(Node* child) {
    if (child) insertChild(child, child->localZOrder_);
}

void Node::addChild(Node* child, int localZOrder) {
    if (child) insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) return;
    // Set before insertion so that onEnter already sees it; it stays set even if insertChild
    // refuses the child.
    child->setTag(tag);
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) return;
    child->setName(name);
    insertChild(child, localZOrder);
}

void Node::insertChild(Node* child, int z) {
    if (child->parent_) {
        logWarning("node", "addChild: \"%s\" already has a parent; not added again", child->name_.c_str());
        return;
    }
    // The walk starts at this node, so adding a node to itself is refused too. A cycle would make
    // the parent loops endless and keep the nodes retained for good.
    for (const Node* p = this; p; p = p->parent_) {
        if (p == child) {
            logWarning("node", "addChild: \"%s\" would become its own ancestor; not added", child->name_.c_str());
            return;
        }
    }
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = z;
    child->arrival_ = g_nextArrival++;
    // Lets removal from an unordered list find the child without a search.
    child->indexInParent_ = children_.size();
    children_.push_back(child);
    markOrderDirty();
    // Last, because onEnter may look at the parent, the order or the siblings, or even remove the
    // child again.
    if (running_) child->onEnter();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    // Held until the end: onExit overrides may remove it (or its parent) again.
    RefPtr<Node> keep(child);
    // Exit and cleanup run while the child is still linked, so overrides can still reach the
    // parent and scene.
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    // A callback may already have removed the child or moved it elsewhere; going on would release
    // it twice or unlink it wrongly.
    if (child->parent_ != this) return;
    // The index is a hint and is trusted only if the child is really there. The last child fills
    // the gap: removing B from A, B, C, D leaves A, D, C, with no shifting.
    if (unorderedChildren_ && child->indexInParent_ < children_.size() && children_[child->indexInParent_] == child) {
        Node* last = children_.back();
        children_[child->indexInParent_] = last;
        last->indexInParent_ = child->indexInParent_;
        children_.pop_back();
    } else {
        auto it = std::find(children_.begin(), children_.end(), child);
        if (it == children_.end()) return;
        // Keeps the order, but the children behind move down one place and their stored indexes
        // become stale.
        children_.erase(it);
    }
    markOrderDirty();
    child->parent_ = nullptr;
    child->release();
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // A child that a callback has already removed is skipped by the parent check in removeChild;
    // one added during the walk stays.
    for (const RefPtr<Node>& child : snapshot(children_)) removeChild(child.get(), cleanup);
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    // If the parent held the last reference, this node is destroyed by the time the call returns.
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::setChildrenUnordered(bool unordered) {
    unorderedChildren_ = unordered;
    // Ordered removals leave stale indexes behind, so all are numbered afresh when the mode is
    // set.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->indexInParent_ = i;
}

const std::vector<Node*>& Node::sortedChildren() const {
    if (orderDirty_) {
        // One z-order for all (a batch of food balls, most layers): the children as they are,
        // no copy and no sort.
        sortedIsChildren_ = std::all_of(children_.begin(), children_.end(), [this](const Node* c) {
            // With no children this is not called, so front() is not reached on an empty list.
            return c->localZOrder_ == children_.front()->localZOrder_;
        });
        if (sortedIsChildren_) {
            sorted_.clear();
        } else {
            // children_ is in addition order, so a stable sort by z keeps equal z in that order.
            sorted_ = children_;
            std::stable_sort(sorted_.begin(), sorted_.end(),
                             [](const Node* a, const Node* b) { return a->localZOrder_ < b->localZOrder_; });
        }
        orderDirty_ = false;
    }
    // The reference is to a member, so adding, removing or re-sorting children can change it under
    // a caller that is looping.
    return sortedIsChildren_ ? children_ : sorted_;
}

Node* Node::getChildByName(const std::string& name) const {
    // Looks at direct children only and returns the first match in list order; names need not be
    // unique.
    for (Node* child : children_) {
        if (child->name_ == name) return child;
    }
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_) {
        if (child->tag_ == tag) return child;
    }
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    if (z == localZOrder_) return;
    localZOrder_ = z;
    // The order belongs to the parent; without a parent there is nothing to re-sort, and
    // insertChild marks it later.
    if (parent_) parent_->markOrderDirty();
}

Scene* Node::getScene() const {
    const Node* root = this;
    while (root->parent_) root = root->parent_;
    // Null when the topmost node is not a Scene, as in a branch not yet added to one.
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

void Node::onEnter() {
    // Set before the walk, so a child added by a callback is entered at once by insertChild.
    running_ = true;
    for (const RefPtr<Node>& child : snapshot(children_)) {
        // Skips children that have left or were already entered, and stops entering more if a
        // callback made this node exit.
        if (child->parent_ == this && running_ && !child->running_) child->onEnter();
    }
}

void Node::onExit() {
    running_ = false;
    for (const RefPtr<Node>& child : snapshot(children_)) {
        if (child->parent_ == this && child->running_) child->onExit();
    }
}

// Separate from onExit: a node removed with cleanup false stops running but keeps its timers,
// actions and listeners for when it is added again.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    EngineServices::current().getEventDispatcher().removeEventListenersForNode(this);
    for (const RefPtr<Node>& child : snapshot(children_)) {
        if (child->parent_ == this) child->cleanup();
    }
}

void Node::scheduleUpdate() { EngineServices::current().getScheduler().scheduleUpdate(this); }

void Node::unscheduleUpdate() { EngineServices::current().getScheduler().unscheduleUpdate(this); }

void Node::update(float) {}

void Node::schedule(std::function<void(float)> fn, float interval, const std::string& key) {
    // The false marks a repeating timer; scheduleOnce passes true, with its delay in place of the
    // interval.
    EngineServices::current().getScheduler().schedule(this, std::move(fn), interval, false, key);
}

void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
    EngineServices::current().getScheduler().schedule(this, std::move(fn), delay, true, key);
}

void Node::unschedule(const std::string& key) { EngineServices::current().getScheduler().unschedule(this, key); }

bool Node::isScheduled(const std::string& key) const {
    return EngineServices::current().getScheduler().isScheduled(this, key);
}

void Node::unscheduleAllCallbacks() { EngineServices::current().getScheduler().unscheduleAll(this); }

void Node::pause() {
    paused_ = true;
    EngineServices::current().getEventDispatcher().pauseEventListenersForNode(this);
}

void Node::resume() {
    paused_ = false;
    EngineServices::current().getEventDispatcher().resumeEventListenersForNode(this);
}

void Node::pauseTree() {
    pause();
    for (Node* child : children_) child->pauseTree();
}

void Node::resumeTree() {
    resume();
    // Resumes every descendant, including one that had been paused on its own before pauseTree.
    for (Node* child : children_) child->resumeTree();
}

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    EngineServices::current().getActionManager().addAction(action, this);
    return action;
}

void Node::stopAllActions() { EngineServices::current().getActionManager().removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) {
    if (action) EngineServices::current().getActionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) { EngineServices::current().getActionManager().removeActionByTag(tag, this); }

size_t Node::getNumberOfRunningActions() const {
    return EngineServices::current().getActionManager().numberOfRunningActions(this);
}

// A plain node draws nothing and serves to group and move its children; derived classes override
// this.
void Node::draw(Renderer&, const Affine&, float, float, float, float) {}

} // namespace kite
