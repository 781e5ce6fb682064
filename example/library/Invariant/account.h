// The account; its metaclass declaration chooses Invariant.
#ifndef ACCOUNT_H
#define ACCOUNT_H

metaclass Invariant Account;
class Account {
public:
    bool Invariant() const { return balance >= 0; }
    void Deposit(long amount) { balance += amount; }
    void Withdraw(long amount);  // does not check: the invariant does
    long balance = 0;
};

#endif
