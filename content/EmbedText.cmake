# Writes the text of IN into OUT as content::kBuiltInTuning.
file(READ ${IN} text)
file(WRITE ${OUT} "namespace content {\nextern const char* const kBuiltInTuning;\nconst char* const kBuiltInTuning = R\"leapling_json(${text})leapling_json\";\n}\n")
