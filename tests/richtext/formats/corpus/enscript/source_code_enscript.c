/* Etikett drucken */
#include <stdio.h>

/* Prints the same greeting three times, numbered 0 to 2. */
int main(void)
{
	const char *text = "Grüße";
	for (int i = 0; i < 3; i++)
		printf("%d: %s\n", i, text);
	return 0;
}
