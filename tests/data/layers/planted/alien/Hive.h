/*
 * Holds only an empty class, with no members or includes.
 */
#pragma once
class CHive
{
};
