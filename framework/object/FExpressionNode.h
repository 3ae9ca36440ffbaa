/*
 * Evaluates expressions held as trees of heap-allocated nodes. A leaf returns its stored value; an
 * operator evaluates its operands with the same context and combines the two results in the static
 * apply. Operators own their operands, so deleting a root frees the whole tree and cloning it
 * copies the whole tree. Code outside the nodes tells leaves from operators through the visitor,
 * whose accept call lands in the function for the node's type.
 */
#pragma once

#include "framework/foundation/FTypesString.h"

template <class T> class FDataNode;
template <class T> class FOperationNode;

// Walks an expression tree.
template <class T> class FExpressionVisitor {
public:
    virtual ~FExpressionVisitor() = default;
    virtual void visitData(FDataNode<T>& node) = 0;
    virtual void visitOperation(FOperationNode<T>& node) = 0;
};

// A node of an expression tree over values of T. Trees are at most FExpressionParser's depth
// limit deep, so evaluating and deleting them recursively is bounded.
template <class T> class FExpressionNode {
public:
    FExpressionNode() = default;
    FExpressionNode(const FExpressionNode&) = default;
    // Deleting assignment here disables it in the derived nodes too, where copying the raw operand
    // pointers would leave two owners for one subtree.
    FExpressionNode& operator=(const FExpressionNode&) = delete;
    virtual ~FExpressionNode() = default;

    virtual T evaluate(void* context) = 0;
    virtual void toString(FTypes::String& out) const = 0;
    virtual FExpressionNode* clone() const = 0;
    // Calls back for this node alone; a visitor that wants the whole tree follows left() and
    // right() itself.
    virtual void accept(FExpressionVisitor<T>& visitor) = 0;
    // Leaves keep these null defaults, so a walk ends there without a type test.
    virtual FExpressionNode* left() const { return nullptr; }
    virtual FExpressionNode* right() const { return nullptr; }
};

// A leaf holding its own copy of a value.
template <class T> class FDataNode : public FExpressionNode<T> {
public:
    explicit FDataNode(const T& v) : data(v) {}
    FDataNode(const FDataNode& other) : FExpressionNode<T>(other), data(other.data) {}

    T evaluate(void*) override { return data; }
    void toString(FTypes::String& out) const override {
        const char* text = data.getString();
        out.assign(text ? text : "");
    }
    FExpressionNode<T>* clone() const override { return new FDataNode(*this); }
    void accept(FExpressionVisitor<T>& visitor) override { visitor.visitData(*this); }
    const T& getData() const { return data; }

private:
    T data;
};

// An operator applied to two owned operands. Codes 1 to 10 are "+", "-", "*", "/" (floating; a
// division by 0 gives 0.0), ">", "<", "==", "!=", "&&", "||" (integers 1 or 0); the right
// operand is evaluated first and neither is skipped. Other codes or a missing operand give the
// integer 0.
template <class T> class FOperationNode : public FExpressionNode<T> {
public:
    enum : int32 {
        kNone = 0,
        kAdd = 1,
        kSubtract = 2,
        kMultiply = 3,
        kDivide = 4,
        kGreater = 5,
        kLess = 6,
        kEqual = 7,
        kNotEqual = 8,
        kAnd = 9,
        kOr = 10
    };

    explicit FOperationNode(int32 operatorCode) : code(operatorCode) {}
    FOperationNode(const T& leftValue, int32 operatorCode, const T& rightValue)
        : code(operatorCode), leftNode(new FDataNode<T>(leftValue)), rightNode(new FDataNode<T>(rightValue)) {}
    // Copies the operands through their virtual clone, so nodes of derived classes keep their
    // type. A missing operand stays missing.
    FOperationNode(const FOperationNode& other)
        : FExpressionNode<T>(other), code(other.code), leftNode(other.leftNode ? other.leftNode->clone() : nullptr),
          rightNode(other.rightNode ? other.rightNode->clone() : nullptr) {}
    ~FOperationNode() override {
        delete leftNode;
        delete rightNode;
    }

    T evaluate(void* context) override {
        // Parsing can yield an incomplete node: "1 + " with a blank at the end leaves the operator
        // without a right operand, and the result here is 0.
        if (code < kAdd || code > kOr || !leftNode || !rightNode) return T(int32(0));
        const T b = rightNode->evaluate(context);
        const T a = leftNode->evaluate(context);
        return apply(code, a, b);
    }
    void toString(FTypes::String& out) const override {
        // Indexed by code - 1, so the order must follow the enum: kGreater is 5 and finds ">" at
        // index 4.
        static const char* const kTexts[] = {"+", "-", "*", "/", ">", "<", "==", "!=", "&&", "||"};
        out.assign(code >= kAdd && code <= kOr ? kTexts[code - 1] : "");
    }
    FExpressionNode<T>* clone() const override { return new FOperationNode(*this); }
    void accept(FExpressionVisitor<T>& visitor) override { visitor.visitOperation(*this); }
    FExpressionNode<T>* left() const override { return leftNode; }
    FExpressionNode<T>* right() const override { return rightNode; }

    int32 getCode() const { return code; }
    // Takes over the nodes; an operand already there is deleted.
    void setLeft(FExpressionNode<T>* node) {
        delete leftNode;
        leftNode = node;
    }
    void setRight(FExpressionNode<T>* node) {
        delete rightNode;
        rightNode = node;
    }

    // Works on values that are already evaluated and needs no node. Arithmetic goes through
    // double, so 1 + 2 yields 3.0, while comparisons and logic yield int32.
    static T apply(int32 operatorCode, const T& a, const T& b) {
        switch (operatorCode) {
        case kAdd:
            return T(a.getDouble() + b.getDouble());
        case kSubtract:
            return T(a.getDouble() - b.getDouble());
        case kMultiply:
            return T(a.getDouble() * b.getDouble());
        case kDivide: {
            const double divisor = b.getDouble();
            return T(divisor == 0 ? 0.0 : a.getDouble() / divisor);
        }
        case kGreater:
            return T(int32(a.compareValue(b) > 0));
        case kLess:
            return T(int32(a.compareValue(b) < 0));
        case kEqual:
            return T(int32(a.isEqualValue(b)));
        case kNotEqual:
            return T(int32(!a.isEqualValue(b)));
        case kAnd:
            // An operand is true when its integer form is not 0. The short cut of && saves only a
            // conversion, as both operands were evaluated before.
            return T(int32(a.getInt64() != 0 && b.getInt64() != 0));
        case kOr:
            return T(int32(a.getInt64() != 0 || b.getInt64() != 0));
        default:
            return T(int32(0));
        }
    }

protected:
    // May hold a code above kOr for a derived operation; evaluate and toString of this class treat
    // it as unknown.
    int32 code;
    FExpressionNode<T>* leftNode = nullptr;
    FExpressionNode<T>* rightNode = nullptr;
};
