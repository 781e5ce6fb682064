/*
 * Changes the balance through both methods and by a direct write, reaching 100 - 30 + 5 = 75; the
 * argument "overdraw" then takes it below zero.
 */
#include <cstring>
#include <iostream>

#include "account.h"

int main(int argc, char** argv)
{
    Account account;
    account.Deposit(100);
    account.Withdraw(30);
    account.balance += 5;
    // std::endl flushes, so this line is already out before the overdrawing call runs.
    std::cout << "balance " << account.balance << std::endl;
    if (argc > 1 && std::strcmp(argv[1], "overdraw") == 0)
        account.Withdraw(500);
    std::cout << "done" << std::endl;
}
