#pragma once
// The register listings, the mailing and the accounting report in the screen registry.
void RegistraTelasListagens();
