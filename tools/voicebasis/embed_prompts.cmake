# Writes prompts.txt into a C++ source as one raw string.
file(READ ${INPUT} text)
file(WRITE ${OUTPUT} "namespace voice {\nextern const char* const kPromptsText;\nconst char* const kPromptsText = R\"prompts(${text})prompts\";\n}\n")
