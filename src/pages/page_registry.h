#pragma once
// Puts the operations of the pages built so far into their page records;
// the others keep their empty page. Called once before the first tree is built.
void install_pages();
