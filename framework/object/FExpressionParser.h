#pragma once

#include "framework/object/FExpressionNode.h"

#include <cctype>
#include <cstring>
#include <string>

// Cuts an expression text into tokens by character class (blanks, brackets, operator characters,
// operand characters; a double quote not after a backslash toggles quoting, where everything is an
// operand character) and builds the tree from left to right without precedence: 1 + 2 * 3 is
// (1 + 2) * 3. Brackets nest. Every operand is a text value.
//
// Trees deeper than kMaxDepth (an operator chain counts one level per operator, a bracket one
// more) are refused: parse answers null, with the cursor at the end of the text.
template <class T> class FExpressionParser {
public:
    static constexpr int32 kMaxDepth = 500;

    virtual ~FExpressionParser() = default;

    // The tree (the caller's) or null; the cursor moves past what was read.
    virtual FExpressionNode<T>* parse(const char** cursor) {
        if (!cursor || !*cursor) return nullptr;
        int32 depth = 0;
        bool refused = false;
        FExpressionNode<T>* root = parseLevel(cursor, 0, depth, refused);
        if (refused) {
            delete root;
            *cursor += std::strlen(*cursor);
            return nullptr;
        }
        return root;
    }
    virtual int32 getOperator(const char* text) {
        static const char* const kTexts[] = {"+", "-", "*", "/", ">", "<", "==", "!=", "&&", "||"};
        for (int32 i = 0; i < 10; ++i)
            if (std::strcmp(text, kTexts[i]) == 0) return i + 1;
        return 0;
    }
    virtual FExpressionNode<T>* createDataNode(const char* text) {
        T data;
        data.setString(text, true);
        return new FDataNode<T>(data);
    }
    virtual FOperationNode<T>* createOperationNode(int32 code) { return new FOperationNode<T>(code); }

protected:
    enum CharClass { kBlank, kOpening, kClosing, kOperator, kOperand };

    static CharClass classOf(char c) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes of 0x80 and above belong to operands (UTF-8 names).
        if (u < 0x80 && std::isspace(u)) return kBlank;
        if (c == '(' || c == '[' || c == '{') return kOpening;
        if (c == ')' || c == ']' || c == '}') return kClosing;
        if (c == 0 || std::strchr("!&*+-/<=>|~", c)) return kOperator;
        return kOperand;
    }

private:
    // The tree of one bracket level as its tokens come in.
    struct Builder {
        FExpressionParser& parser;
        bool& refused;
        FExpressionNode<T>* tree = nullptr;
        int32 treeDepth = 0;
        // Holds the former tree as its left operand until its right one comes.
        FOperationNode<T>* pending = nullptr;
        int32 pendingDepth = 0;

        Builder(FExpressionParser& owner, bool& refusal) : parser(owner), refused(refusal) {}
        Builder(const Builder&) = delete;
        Builder& operator=(const Builder&) = delete;
        ~Builder() {
            delete tree;
            delete pending;
        }

        // Where an operator is expected the operand is discarded.
        void operand(FExpressionNode<T>* node, int32 depth) {
            if (pending) {
                pending->setRight(node);
                tree = pending;
                treeDepth = 1 + (depth > pendingDepth ? depth : pendingDepth);
                pending = nullptr;
            } else if (!tree) {
                tree = node;
                treeDepth = depth;
            } else {
                delete node;
            }
            if (treeDepth > kMaxDepth) refused = true;
        }
        void token(const std::string& text) {
            if (pending || !tree) {
                operand(parser.createDataNode(text.c_str()), 1);
                return;
            }
            pending = parser.createOperationNode(parser.getOperator(text.c_str()));
            pending->setLeft(tree);
            pendingDepth = treeDepth;
            tree = nullptr;
        }
        FExpressionNode<T>* finish(int32& depth) {
            FExpressionNode<T>* result = pending ? pending : tree;
            depth = pending ? pendingDepth + 1 : treeDepth;
            pending = nullptr;
            tree = nullptr;
            return result;
        }
    };

    FExpressionNode<T>* parseLevel(const char** cursor, int32 level, int32& depth, bool& refused) {
        Builder builder(*this, refused);
        std::string current;
        CharClass currentClass = kBlank;
        bool quoting = false;
        auto complete = [&] {
            if (!current.empty()) builder.token(current);
            current.clear();
        };
        const char* p = *cursor;
        while (!refused) {
            const char c = *p;
            if (c == '"' && (p == *cursor || p[-1] != '\\')) {
                quoting = !quoting;
                ++p;
                continue;
            }
            if (c == 0) {
                // The end counts as an operator character: an operator running up to it, or a
                // token inside a quote left open, is dropped.
                if (currentClass == kOperator || quoting)
                    current.clear();
                else
                    complete();
                break;
            }
            const CharClass type = quoting ? kOperand : classOf(c);
            if (type != currentClass) complete();
            currentClass = type;
            ++p;
            if (type == kBlank) continue;
            if (type == kClosing) break;
            if (type == kOpening) {
                if (level + 1 > kMaxDepth) {
                    refused = true;
                    break;
                }
                int32 nestedDepth = 0;
                FExpressionNode<T>* nested = parseLevel(&p, level + 1, nestedDepth, refused);
                // The nested parse may end at the terminator of an unclosed bracket: p stays on it.
                if (nested) builder.operand(nested, nestedDepth + 1);
                currentClass = kBlank;
                continue;
            }
            current.push_back(c);
        }
        *cursor = p;
        return builder.finish(depth);
    }
};
